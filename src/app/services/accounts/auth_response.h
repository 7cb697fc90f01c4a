#pragma once

#include <QString>

// What the accounts service answered: the HTTP status and the body as text.
struct AuthResponse {
    int statusCode = 0;
    QString body;
};
