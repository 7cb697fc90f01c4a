/*
 * Checks how the head of an HTTP request is parsed and how PKCE values are encoded. A head yields
 * either a method, a path and decoded parameters or nothing at all, and both outcomes are covered:
 * by well-formed requests, by a table of malformed ones and by 20000 randomly damaged copies of a
 * valid one. The damaged heads may parse or not; the assertions apply to those that do.
 */
#include "services/accounts/loopback_request_head.h"

#include "services/accounts/pkce.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <string>

namespace {

TEST(LoopbackRequestHead, ReadsTheMethodPathAndDecodedParameters)
{
    // The first of two equal names wins, so state is s1. %2F and %20 become a slash and a space,
    // and the names come back sorted with the repeated one listed once. The head ends without a
    // blank line and is still accepted.
    const auto head = LoopbackRequestHead::parse(
        "GET /?state=s1&code=4%2F0Ab%20x&state=s2&scope=openid HTTP/1.1\r\nHost: 127.0.0.1:5000\r\nAccept: */*");
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(head->method, "GET");
    EXPECT_EQ(head->path, QStringLiteral("/"));
    EXPECT_EQ(head->parameter(QStringLiteral("code")), QStringLiteral("4/0Ab x"));
    EXPECT_EQ(head->parameter(QStringLiteral("state")), QStringLiteral("s1"));
    EXPECT_EQ(head->parameter(QStringLiteral("error")), std::nullopt);
    EXPECT_EQ(head->parameterNames(), (QStringList{"code", "scope", "state"}));

    const auto icon = LoopbackRequestHead::parse("HEAD /favicon.ico HTTP/1.0");
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->path, QStringLiteral("/favicon.ico"));
    EXPECT_TRUE(icon->parameters.isEmpty());
}

struct MalformedHead {
    const char* name;
    QByteArray head;
};

class LoopbackRequestHeadRejects : public ::testing::TestWithParam<MalformedHead> {};

TEST_P(LoopbackRequestHeadRejects, AnythingButAnOriginFormRequestLine)
{
    EXPECT_FALSE(LoopbackRequestHead::parse(GetParam().head).has_value());
}

// The nul_byte entry passes its length of 15, because without it the array would end at the NUL
// and hold only "GET /", which is a different malformed head.
INSTANTIATE_TEST_SUITE_P(
    Heads, LoopbackRequestHeadRejects,
    ::testing::Values(MalformedHead{"empty", ""}, MalformedHead{"no_target", "GET HTTP/1.1"},
                      MalformedHead{"double_space", "GET  / HTTP/1.1"},
                      MalformedHead{"lower_case_method", "get / HTTP/1.1"},
                      MalformedHead{"absolute_target", "GET http://127.0.0.1/ HTTP/1.1"},
                      MalformedHead{"other_version", "GET / HTTP/2"},
                      MalformedHead{"control_byte", QByteArray("GET /?code=a\x01 HTTP/1.1")},
                      MalformedHead{"nul_byte", QByteArray("GET /\0 HTTP/1.1", 15)},
                      MalformedHead{"high_byte", "GET /\xc3\xa9 HTTP/1.1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoopbackRequestHeadFuzz, MangledHeadsParseToAnOriginFormRequestOrNothing)
{
    const QByteArray valid = "GET /?code=4%2F0A&state=abc&error=x HTTP/1.1\r\nHost: 127.0.0.1:1\r\n";
    // Its length comes from the literal, so the NUL inside counts and nothing past the end does.
    static constexpr char kAlphabet[] = "\r\n \0\x7f\xff%?&=#/:GETHTP1.a";
    const QByteArray alphabet(kAlphabet, sizeof(kAlphabet) - 1);
    // The fixed seed gives the same heads on each run, so a failure can be reproduced.
    QRandomGenerator random(44);
    for (int round = 0; round < 20000; ++round) {
        QByteArray head = valid;
        const int edits = 1 + int(random.bounded(6));
        for (int i = 0; i < edits; ++i) {
            // The offset may equal the size, which lets an insert append. At that offset a
            // replacement is skipped and a removal changes nothing.
            const qsizetype at = qsizetype(random.bounded(quint32(head.size() + 1)));
            const char c = alphabet.at(qsizetype(random.bounded(quint32(alphabet.size()))));
            switch (random.bounded(3)) {
            case 0:
                if (at < head.size())
                    head[at] = c;
                break;
            case 1: head.insert(at, c); break;
            default: head.remove(at, 1); break;
            }
        }
        const auto parsed = LoopbackRequestHead::parse(head);
        if (!parsed)
            continue;
        ASSERT_FALSE(parsed->method.isEmpty()) << head.toHex().toStdString();
        ASSERT_TRUE(parsed->path.startsWith(u'/')) << head.toHex().toStdString();
        ASSERT_FALSE(parsed->path.contains(u'?') || parsed->path.contains(u' ')) << head.toHex().toStdString();
    }
}

TEST(Pkce, MatchesTheKnownAnswerOfTheStandard)
{
    const QByteArray verifierBytes =
        QByteArray::fromHex("7418dfb49799e0254ffa607dd8adbbba16d4254d69d6bff05b58055853848d79");
    const QString verifier = Pkce::base64Url(verifierBytes);
    EXPECT_EQ(verifier, QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
    // The challenge is computed from the text of the verifier, not from the 32 bytes it encodes.
    EXPECT_EQ(Pkce::challengeFor(verifier), QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    // 24 bytes are eight groups of three, so they fill 32 characters with no padding to drop.
    EXPECT_EQ(Pkce::base64Url(QByteArray(24, '\xff')).size(), 32);
}

}  // namespace
