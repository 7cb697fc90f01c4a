#include "state/mix_library_store.h"
#include "utils/json_object_reader.h"

#include "utils/app_log.h"
#include "utils/exception_text.h"
#include "utils/failure_copy.h"
#include "utils/json_element_of.h"
#include "utils/json_value_text.h"

#include <QPointer>
#include <QStringList>

#include <chrono>
#include <stdexcept>
#include <simdjson.h>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

const QString kMixLibraryTag = QStringLiteral("mixLibrary");
constexpr std::chrono::milliseconds kListTimeout{10'000};

QString keysOf(simdjson::dom::object reply)
{
    QStringList keys;
    for (const simdjson::dom::key_value_pair member : reply)
        keys.append(QString::fromUtf8(member.key.data(), qsizetype(member.key.size())));
    return keys.join(QStringLiteral(", "));
}

}  // namespace

MixLibraryStore::MixLibraryStore(EngineRequest request, QObject* parent)
    : ChangeNotifier(parent)
    , _request(std::move(request))
{
}

QCoro::Task<> MixLibraryStore::refresh()
{
    if (!_request)
        co_return;
    QPointer<MixLibraryStore> self(this);
    const EngineRequest request = _request;
    notifyChanged();
    std::optional<EngineFrame> reply;
    try {
        QCoro::Task<EngineFrame> answer = request(OrderedJson{{"action", "list_mixes"}}, kListTimeout);
        reply.emplace(co_await std::move(answer));
    } catch (const std::logic_error&) {
        throw;  // a programming error, not a failed request
    } catch (...) {
        AppLog::w(kMixLibraryTag, QStringLiteral("list_mixes failed"), exceptionText(std::current_exception()));
    }
    if (!self)
        co_return;
    if (reply)
        self->applyReply(*reply);
    self->notifyChanged();
}

void MixLibraryStore::applyReply(const EngineFrame& reply)
{
    if (reply.text("status") == QStringLiteral("error")) {
        (void)FailureCopy::refusalReasonFor(jsonElementOf(reply.object()), kMixLibraryTag, QStringLiteral("list_mixes"));
        return;
    }
    const std::optional<simdjson::dom::array> entries = reply.reader().optionalArray("mixes");
    if (!entries) {
        AppLog::w(kMixLibraryTag, QStringLiteral("list_mixes reply carried no mixes list"), keysOf(reply.object()));
        return;
    }
    QList<SavedMix> mixes;
    for (simdjson::dom::element entry : *entries) {
        if (std::optional<SavedMix> mix = SavedMix::fromJson(entry))
            mixes.append(*std::move(mix));
        else
            AppLog::w(kMixLibraryTag, QStringLiteral("list_mixes entry skipped (malformed)"), jsonValueText(entry));
    }
    _mixes = std::move(mixes);
}
