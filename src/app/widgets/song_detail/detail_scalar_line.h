#pragma once

#include <QString>

class QLabel;
class QWidget;

// One labelled value of the detail pane: the label in a 92-px column, then
// the value on one line, cut with an ellipsis; the value's key is
// "clip_detail_value_" followed by the label.
class DetailScalarLine final {
public:
    static constexpr int kLabelWidth = 92;

    DetailScalarLine() = delete;
    [[nodiscard]] static QWidget* create(const QString& label, const QString& value, QWidget* parent);
    // The value label of a line made by `create`.
};
