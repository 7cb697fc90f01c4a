/*
 * Checks how join links are read and built, how Wi-Fi QR text is written and how a link is picked
 * up from the clipboard. A table of links feeds one parameterized test, where each row expects
 * either a payload or one specific error. The build tests then send a link back through the
 * parser, so both directions have to agree on escaping. A final loop damages a valid link
 * thousands of times and checks that whatever still parses obeys the payload's rules.
 */
#include "services/guests/clipboard_join_source.h"
#include "services/guests/join_link.h"
#include "services/guests/wifi_qr.h"
#include "support/fake_clipboard.h"
#include "support/task_runner.h"
#include "utils/argument_error.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

const QString kSite = QStringLiteral("https://quorbel.app");

// Exactly one of payload and error is set; the ok and refused helpers below keep it so, and the
// test dereferences the error without a check when there is no payload.
struct ParseCase {
    const char* name;
    QString text;
    std::optional<JoinPayload> payload;
    std::optional<JoinPayloadError> error;
};

class JoinLinkParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(JoinLinkParse, ReadsTheLinkOrNamesItsFirstDefect)
{
    const JoinPayloadResult result = parseJoinPayload(GetParam().text);
    if (GetParam().payload) {
        // Stops here on a failed parse, since value() is meaningful only for a successful one.
        ASSERT_TRUE(result.ok()) << joinPayloadErrorSentence(result.error()).toStdString();
        EXPECT_EQ(result.value(), *GetParam().payload);
    } else {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), *GetParam().error);
    }
}

// Takes the secret first, the reverse of buildJoinPayload, which takes the install id first. Both
// are plain text, so the compiler will not notice a swap.
JoinPayload payload(const char* secret, const char* installId)
{
    return JoinPayload{QString::fromUtf8(secret), QString::fromUtf8(installId)};
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
ParseCase ok(const char* name, QString text, JoinPayload expected)
{
    return {name, std::move(text), std::move(expected), std::nullopt};
}

ParseCase refused(const char* name, QString text, JoinPayloadError error)
{
    return {name, std::move(text), std::nullopt, error};
}

// The rows pin these rules. A plus is a space in the query but stays a plus in the fragment. Each
// key is looked up in the fragment first and then in the query, but a key that is present and
// empty in the fragment still hides the query's value. The first of a repeated key wins. A piece
// with a broken escape such as %ZZ is dropped whole, so its key counts as missing. Subdomains and
// trailing slashes are accepted, deeper paths are not.
INSTANTIATE_TEST_SUITE_P(
    Cases, JoinLinkParse,
    ::testing::Values(
        ok("fragment", kSite + QStringLiteral("/join#s=sec&h=host-1"), payload("sec", "host-1")),
        ok("upper_case_path_with_slash", kSite + QStringLiteral("/JOIN/#s=sec&h=host-1"), payload("sec", "host-1")),
        ok("upper_case_scheme_and_host", QStringLiteral("HTTPS://QUORBEL.APP/join#s=sec&h=host-1"), payload("sec", "host-1")),
        ok("spaces_around", QStringLiteral("  ") + kSite + QStringLiteral("/join#s=sec&h=host-1 \n"), payload("sec", "host-1")),
        ok("sub_domain", QStringLiteral("https://join.quorbel.app/join//#s=sec&h=host-1"), payload("sec", "host-1")),
        ok("query_plus_is_a_space", kSite + QStringLiteral("/join?s=sec&h=a+b"), payload("sec", "a b")),
        ok("fragment_plus_stays", kSite + QStringLiteral("/join#s=sec&h=a+b"), payload("sec", "a+b")),
        ok("trimmed_after_decoding", kSite + QStringLiteral("/join#s=%20sec%20&h=%20host-1%20"), payload("sec", "host-1")),
        ok("query_secret_fragment_install_id", kSite + QStringLiteral("/join?s=sec#h=x"), payload("sec", "x")),
        ok("first_of_a_repeated_key", kSite + QStringLiteral("/join#s=first&s=second&h=x"), payload("first", "x")),
        ok("keyless_piece_skipped", kSite + QStringLiteral("/join#=v&s=sec&h=x"), payload("sec", "x")),
        ok("utf8_escapes", kSite + QStringLiteral("/join#s=caf%C3%A9&h=x"), payload("café", "x")),
        refused("blank", QStringLiteral("   "), JoinPayloadError::notAUri),
        refused("no_scheme", QStringLiteral("quorbel.app/join#s=sec&h=x"), JoinPayloadError::notAUri),
        refused("plain_words", QStringLiteral("hello"), JoinPayloadError::notAUri),
        refused("http", QStringLiteral("http://quorbel.app/join#s=sec&h=x"), JoinPayloadError::wrongScheme),
        refused("other_host", QStringLiteral("https://example.com/join#s=sec&h=x"), JoinPayloadError::wrongHost),
        refused("path_joinx", kSite + QStringLiteral("/joinx#s=sec&h=x"), JoinPayloadError::wrongPath),
        refused("path_below_join", kSite + QStringLiteral("/join/x#s=sec&h=x"), JoinPayloadError::wrongPath),
        refused("empty_path", kSite + QStringLiteral("#s=sec&h=x"), JoinPayloadError::wrongPath),
        refused("no_parameters", kSite + QStringLiteral("/join"), JoinPayloadError::noParameters),
        refused("malformed_escape_skipped", kSite + QStringLiteral("/join#s=%ZZ&h=x"), JoinPayloadError::missingSecret),
        refused("empty_fragment_secret_beats_query", kSite + QStringLiteral("/join?s=sec#s=&h=x"), JoinPayloadError::missingSecret),
        refused("secret_only", kSite + QStringLiteral("/join#s=sec"), JoinPayloadError::missingHostInstallId)),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JoinLinkBuild, EncodesAsAUriComponentAndReadsBackTheSamePayload)
{
    // The install id is trimmed. A space becomes %20 because a plus in the fragment would be read
    // back as a plus, and & becomes %26 because it would otherwise end the secret early.
    const QString link = buildJoinPayload(QStringLiteral(" h1 "), QStringLiteral("a b&c"));
    EXPECT_EQ(link, QStringLiteral("https://quorbel.app/join#s=a%20b%26c&h=h1"));
    const JoinPayloadResult back = parseJoinPayload(link);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), (JoinPayload{QStringLiteral("a b&c"), QStringLiteral("h1")}));
    // These punctuation marks stay as they are, while é becomes its two UTF-8 bytes, C3 and A9.
    EXPECT_EQ(buildJoinPayload(QStringLiteral("h"), QStringLiteral("-_.!~*'()é")),
              QStringLiteral("https://quorbel.app/join#s=-_.!~*'()%C3%A9&h=h"));

    // The printable form must hide the secret, as such text can end up in logs.
    const QString text = back.value().toString();
    EXPECT_TRUE(text.contains(QStringLiteral("<redacted>")));
    EXPECT_FALSE(text.contains(QStringLiteral("a b&c")));
}

TEST(JoinLinkBuild, RefusesABlankSecretBeforeABlankInstallId)
{
    // Returns an empty string when nothing was thrown, which matches neither expected message.
    const auto messageOf = [](const QString& installId, const QString& secret) {
        try {
            (void)buildJoinPayload(installId, secret);
        } catch (const ArgumentError& error) {
            return error.message();
        }
        return QString();
    };
    // With both blank the secret is reported, which fixes the order of the two checks.
    EXPECT_EQ(messageOf(QStringLiteral(" "), QStringLiteral(" ")), QStringLiteral("join secret is required to build a join payload"));
    EXPECT_EQ(messageOf(QStringLiteral(" "), QStringLiteral("s")), QStringLiteral("host install id is required to build a join payload"));
}

TEST(WifiQr, EscapesTheSpecialCharactersAndWritesNoPasswordForAnOpenNetwork)
{
    // The arguments are type, password, network name. The password given for an open network is
    // dropped, leaving an empty P field.
    EXPECT_EQ(encodeWifiQrPayload(WifiAuthType::nopass, QStringLiteral("secret"), QStringLiteral("Cafe:Guest")),
              QStringLiteral("WIFI:T:nopass;S:Cafe\\:Guest;P:;;"));
    // The literals are escaped for C++ too: the password is a;b\c,"d and each of its four special
    // characters gains one backslash.
    EXPECT_EQ(encodeWifiQrPayload(WifiAuthType::wpa, QStringLiteral("a;b\\c,\"d"), QStringLiteral("Home")),
              QStringLiteral("WIFI:T:WPA;S:Home;P:a\\;b\\\\c\\,\\\"d;;"));
    // Spaces around a network name are part of it and must not be trimmed.
    EXPECT_EQ(encodeWifiQrPayload(WifiAuthType::wep, QString(), QStringLiteral(" Café 🎵 ")),
              QStringLiteral("WIFI:T:WEP;S: Café 🎵 ;P:;;"));
    EXPECT_THROW((void)encodeWifiQrPayload(WifiAuthType::wpa, QStringLiteral("p"), QString()), ArgumentError);
}

TEST(ClipboardJoin, OffersTheTrimmedLinkOnlyWhenTheClipboardHoldsOne)
{
    FakeClipboard clipboard;
    ClipboardJoinSource source(clipboard);
    EXPECT_EQ(asJoinLink(TestSupport::run(source.readText())), std::nullopt) << "an empty clipboard";
    // Changed after the source was built, so the source has to look at the clipboard on each read
    // instead of keeping an earlier copy.
    clipboard.held = QStringLiteral("hello");
    EXPECT_EQ(asJoinLink(TestSupport::run(source.readText())), std::nullopt);
    clipboard.held = QStringLiteral("  https://quorbel.app/join#s=sec&h=x\n");
    EXPECT_EQ(asJoinLink(TestSupport::run(source.readText())), QStringLiteral("https://quorbel.app/join#s=sec&h=x"));
}

TEST(JoinLinkFuzz, MangledLinksReadAsAPayloadOrAnErrorNeverWorse)
{
    // The secret mixes a space with characters that have a meaning in links, so that edits also
    // land on escapes.
    const QString valid = buildJoinPayload(QStringLiteral("host-1"), QStringLiteral("s e/c=r&e%t"));
    const QString alphabet = QStringLiteral("%&=#?+/ sh:.Z0é");
    // A fixed seed repeats the same edits on each run, so a failing round can be reproduced.
    QRandomGenerator random(11);
    for (int round = 0; round < 5000; ++round) {
        QString text = valid;
        // bounded(5) gives 0 to 4, hence one to five edits.
        const int edits = 1 + int(random.bounded(5));
        for (int i = 0; i < edits; ++i) {
            // Edits replace or insert but never delete, so the text cannot become empty and the
            // bound stays above zero.
            const qsizetype at = qsizetype(random.bounded(quint32(text.size())));
            const QChar c = alphabet.at(qsizetype(random.bounded(quint32(alphabet.size()))));
            if (random.bounded(2) == 0)
                text[at] = c;
            else
                text.insert(at, c);
        }
        const JoinPayloadResult result = parseJoinPayload(text);
        if (result.ok()) {
            // Damage may change the values, but a link that still parses must have a secret and a
            // trimmed install id.
            EXPECT_FALSE(result.value().secret.isEmpty());
            EXPECT_EQ(result.value().hostInstallId, result.value().hostInstallId.trimmed());
        }
    }
}

}  // namespace
