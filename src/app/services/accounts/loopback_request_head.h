#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The request line of one HTTP request that a browser sent to the loopback
// receiver: the method, the path and the decoded query parameters in order.
// The head comes from anything that can reach a local port, so the parser
// accepts only a well-formed origin-form request line.
struct LoopbackRequestHead {
    QByteArray method;
    QString path;
    QList<std::pair<QString, QString>> parameters;

    // `head` is everything before the blank line that ends the head.
    [[nodiscard]] static std::optional<LoopbackRequestHead> parse(QByteArrayView head);

    // The first value given for `name`.
    [[nodiscard]] std::optional<QString> parameter(const QString& name) const;
    [[nodiscard]] bool hasParameter(const QString& name) const { return parameter(name).has_value(); }
    // Every name once, sorted.
    [[nodiscard]] QStringList parameterNames() const;
};
