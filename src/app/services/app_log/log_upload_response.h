#pragma once

#include <QByteArray>

// What the log service answered to one post.
struct LogUploadResponse {
    int statusCode = 0;
    QByteArray body;
};
