#pragma once

#include "services/app_log_detail.h"

#include <QString>

// The application's one log: a static facade that appends one record per
// call to the live session file and never fails or waits for its caller.
class AppLog final {
public:
    AppLog() = delete;

    static void d(const QString& tag, const QString& summary, const AppLogDetail& detail = {});
    static void i(const QString& tag, const QString& summary, const AppLogDetail& detail = {});
    static void w(const QString& tag, const QString& summary, const AppLogDetail& detail = {});
    static void e(const QString& tag, const QString& summary, const AppLogDetail& detail = {});
};
