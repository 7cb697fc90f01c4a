#pragma once

// This device's role on the engine connection.
enum class ConnectionClass { host, guest };
