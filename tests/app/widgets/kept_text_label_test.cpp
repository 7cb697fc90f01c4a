/*
 * Compares a kept-text label with a plain QLabel pixel by pixel. Both get the same changes one
 * after another, and a picture is taken after each, so anything the kept label holds on to from an
 * earlier drawing would show up as a difference.
 */
#include "widgets/kept_text_label.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

QImage pictureOf(QLabel& label)
{
    // One common format, so that the comparison of two images is about their pixels.
    return label.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The kept label must look exactly like a plain label showing the same.
class KeptTextLabelTest : public ::testing::Test {
protected:
    KeptTextLabelTest()
    {
        // The cast gives both list entries the type QLabel*; a braced list of two pointer types
        // would not compile here.
        for (QLabel* label : {static_cast<QLabel*>(&kept), &plain}) {
            label->setTextFormat(Qt::PlainText);
            label->resize(160, 30);
            label->setText(QStringLiteral("124 BPM"));
        }
    }

    void expectSamePicture(const char* when)
    {
        // Grabbing also draws the labels, so each step starts from an already drawn label.
        EXPECT_EQ(pictureOf(kept), pictureOf(plain)) << when;
    }

    KeptTextLabel kept;
    QLabel plain;
};

TEST_F(KeptTextLabelTest, LooksLikeAPlainLabelThroughEachChange)
{
    expectSamePicture("first drawn");

    for (QLabel* label : {static_cast<QLabel*>(&kept), &plain})
        label->setText(QStringLiteral("⬇ 41"));
    expectSamePicture("new text");

    for (QLabel* label : {static_cast<QLabel*>(&kept), &plain}) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMargin(3);
    }
    expectSamePicture("aligned right with a margin");

    QFont bigger = kept.font();
    bigger.setPixelSize(20);
    for (QLabel* label : {static_cast<QLabel*>(&kept), &plain})
        label->setFont(bigger);
    expectSamePicture("larger");

    QPalette red = kept.palette();
    // Red while enabled: a disabled label draws with the palette's own grey.
    red.setColor(QPalette::Active, QPalette::WindowText, Qt::red);
    // Both groups are set so the colour does not depend on whether the window counts as active.
    red.setColor(QPalette::Inactive, QPalette::WindowText, Qt::red);
    for (QLabel* label : {static_cast<QLabel*>(&kept), &plain})
        label->setPalette(red);
    expectSamePicture("red");

    for (QLabel* label : {static_cast<QLabel*>(&kept), &plain})
        label->setEnabled(false);
    expectSamePicture("disabled");

    for (QLabel* label : {static_cast<QLabel*>(&kept), &plain})
        label->resize(200, 40);
    expectSamePicture("resized");
}

}  // namespace
