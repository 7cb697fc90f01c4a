/*
 * Rethrows the stored error to learn its type, since an exception_ptr can't be inspected directly.
 */
#include "utils/exception_text.h"

#include "utils/engine_error.h"

QString exceptionText(const std::exception_ptr& error)
{
    // Rethrowing a null pointer is undefined, so it is answered first.
    if (!error)
        return QStringLiteral("unknown error");
    try {
        // EngineError derives from std::exception, so its handler must come first.
        std::rethrow_exception(error);
    } catch (const EngineError& engineError) {
        return engineError.text();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
