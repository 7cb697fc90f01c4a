/*
 * Feeds the nonce maker a fixed byte source to see the exact text, then checks the nonce that
 * belongs to the process.
 */
#include "services/accounts/account_diagnostic_nonce.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

TEST(AccountDiagnosticNonce, IsSixteenRandomBytesInLowerCaseHex)
{
    // Zero until the source is called, so 16 proves that it was asked.
    int asked = 0;
    const QString nonce = newAccountDiagnosticNonce([&](int count) {
        asked = count;
        return QByteArray::fromHex("00ff10abcdef0123456789abcdef0a0b");
    });
    EXPECT_EQ(asked, 16);
    EXPECT_EQ(nonce, QStringLiteral("00ff10abcdef0123456789abcdef0a0b"));

    const QString process = accountSessionProcessNonce();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(process).hasMatch());
    // The process nonce is made once and stays the same.
    EXPECT_EQ(accountSessionProcessNonce(), process);
    EXPECT_NE(newAccountDiagnosticNonce(), process);
}

}  // namespace
