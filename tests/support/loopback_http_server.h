#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>

#include <deque>
#include <utility>
#include <vector>

class QTcpSocket;

// One request as the server read it; header names in lower case.
struct RecordedHttpRequest {
    QByteArray method;
    QByteArray target;
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
};

// One scripted answer; a silent answer never replies, so the client times out.
struct ScriptedHttpResponse {
    int status = 200;
    QByteArray body = R"({"ok":true})";
    bool silent = false;
    QList<std::pair<QByteArray, QByteArray>> headers = {};  // sent besides the usual ones
};

// A small HTTP/1.1 server on 127.0.0.1 for the cloud clients' tests: it
// records every request and answers each with the next scripted response, or
// with 200 {"ok":true} when none is queued. One request per connection.
class LoopbackHttpServer final {
public:
    LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // "http://127.0.0.1:<port>"
    [[nodiscard]] QString baseUrl() const;
    void answerNext(ScriptedHttpResponse response) { _script.push_back(std::move(response)); }
    // Answers the next request for `target` (its path) with `response`, ahead of the general script.
    void answerNextAt(const QByteArray& target, ScriptedHttpResponse response)
    {
        _scriptByTarget[target].push_back(std::move(response));
    }
    [[nodiscard]] int requestsTo(const QByteArray& target) const
    {
        int count = 0;
        for (const RecordedHttpRequest& request : _requests)
            count += request.target == target ? 1 : 0;
        return count;
    }
    [[nodiscard]] const std::vector<RecordedHttpRequest>& requests() const { return _requests; }

private:
    void accept();
    void read(QTcpSocket* socket);

    QTcpServer _server;
    QHash<QTcpSocket*, QByteArray> _buffers;
    std::deque<ScriptedHttpResponse> _script;
    QHash<QByteArray, std::deque<ScriptedHttpResponse>> _scriptByTarget;
    std::vector<RecordedHttpRequest> _requests;
};
