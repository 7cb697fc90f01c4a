#pragma once

// What the start-up code learns, before it dials an engine, about a
// packaged install of the engine beside this application. No packaging on
// this platform carries one, so the record is empty; it is made once and
// kept, and nothing reads it.
class PackagedInstall final {
public:
    static const PackagedInstall& detect();

private:
    PackagedInstall() = default;
};
