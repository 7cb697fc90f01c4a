/*
 * Turns the engine's reply into one sentence for the user, trying refusal first, then the idle
 * status, then the size of the finishing list. Outside a refusal, each outcome has two wordings,
 * chosen by whether the reply is latched.
 */
#include "widgets/home/stop_processing_message.h"

#include "generated/product_copy.h"
#include "utils/app_log.h"

namespace {

QString refusalMessage(const StopProcessingReply& reply)
{
    const QString code = reply.code.value_or(QString());
    // Logged before the wording is chosen, so the code and the reason are on record even when the
    // user gets the general sentence. A missing code is logged as empty text.
    AppLog::w(QStringLiteral("processing"), QStringLiteral("stop_catalog_processing refused: code=") + code,
              reply.reason ? AppLogDetail(*reply.reason) : AppLogDetail());
    if (code == u"no_local_processing")
        return QStringLiteral("Preparing can't be stopped from here.");
    return QStringLiteral("Couldn't stop preparing songs.");
}

}  // namespace

QString stopProcessingMessage(const StopProcessingReply& reply)
{
    if (reply.isRefusal())
        return refusalMessage(reply);
    const bool latched = reply.latched();
    if (reply.status == u"idle")
        return latched ? ProductCopy::homeProcessingIdleLatched() : QStringLiteral("Nothing is being prepared.");
    // One entry is passed to the copy itself, while several are given as a number: three entries
    // become "3". Taking front() is valid since the list has exactly one entry in that case.
    switch (reply.finishing.size()) {
    case 0:
        return latched ? ProductCopy::homeProcessingStoppedLatched()
                       : QStringLiteral("Stopped preparing your library. Your settings are unchanged.");
    case 1:
        return latched ? ProductCopy::homeProcessingStoppingOneLatched(reply.finishing.front())
                       : ProductCopy::homeProcessingStoppingOne(reply.finishing.front());
    default: {
        const QString count = QString::number(reply.finishing.size());
        return latched ? ProductCopy::homeProcessingStoppingManyLatched(count) : ProductCopy::homeProcessingStoppingMany(count);
    }
    }
}
