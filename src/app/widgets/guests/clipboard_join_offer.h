#pragma once

#include <QCoroFwd>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ClipboardJoinSource;
class QLabel;

// How the offer reads the clipboard. On this platform it reads at once,
// without a tap, when it is shown and whenever the application comes back.
enum class ClipboardReadMode { eager };

[[nodiscard]] QString clipboardReadModeText(ClipboardReadMode mode);

// Offers a join link found on the clipboard: a card with "Use copied link"
// while the clipboard holds one, nothing otherwise. Of reads that overlap,
// the one started last decides.
class ClipboardJoinOffer final : public QWidget {
    Q_OBJECT

public:
    using OnLink = std::function<void(const QString& link)>;
    // The clipboard's text; none when it holds none or cannot be read.
    using ClipboardRead = std::function<QCoro::Task<std::optional<QString>>()>;

    static inline const QString kCardKey = QStringLiteral("clipboard-join-offer");
    static inline const QString kUseKey = QStringLiteral("clipboard-join-use");

    ClipboardJoinOffer(OnLink onLink, ClipboardRead read, QWidget* parent = nullptr);
    ~ClipboardJoinOffer() override;

    // `source` must outlive the offer.
    [[nodiscard]] static ClipboardRead readFrom(ClipboardJoinSource& source);

    [[nodiscard]] const std::optional<QString>& offeredLink() const { return _offered; }
    // Reads the clipboard again; the application's return to the front calls it.
    void probe();

private:
    QCoro::Task<void> runProbe();
    void setOffered(std::optional<QString> link);

    OnLink _onLink;
    ClipboardRead _read;
    std::optional<QString> _offered;
    quint64 _probes = 0;
    QWidget* _card = nullptr;
};
