#pragma once

#include <QApplication>

#include <functional>

// The host's application object: an exception that escapes a slot or an
// event handler is caught where events are dispatched and handed to
// `onEventError`, and the program keeps running.
class HostApplication final : public QApplication {
public:
    using EventErrorSink = std::function<void(const char* what)>;

    HostApplication(int& argc, char** argv);

    void setEventErrorSink(EventErrorSink sink) { _sink = std::move(sink); }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void report(const char* what) const;

    EventErrorSink _sink;
};
