/*
 * Checks SecretRedaction on parsed JSON and on raw text. redact changes the value in place and
 * returns whether it masked anything; redactText also copes with text that does not parse, such as
 * a frame cut off midway. Secrets are found by the name of the key, never by how a value looks.
 */
#include "utils/secret_redaction.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(SecretRedaction, MasksEveryKnownSecretKeyAtAnyDepth)
{
    // Keys match in any case but only as a whole, so ACCESS_TOKEN is masked and "tokens" is kept.
    // The type of the value does not matter: the object under "secret" goes with all it holds, and
    // null is masked too.
    OrderedJson value = OrderedJson::parse(R"({"token":"t","a":[{"ACCESS_TOKEN":"x","secret":{"deep":1}}],)"
                                           R"("b":{"pairing_secret":"p","join_secret":null,"tokens":"kept"}})");
    EXPECT_TRUE(SecretRedaction::redact(value));
    EXPECT_EQ(JsonWriter::compact(value),
              R"({"token":"[redacted]","a":[{"ACCESS_TOKEN":"[redacted]","secret":"[redacted]"}],)"
              R"("b":{"pairing_secret":"[redacted]","join_secret":"[redacted]","tokens":"kept"}})");

    OrderedJson clean = OrderedJson::parse(R"({"user":"u","list":[1,2]})");
    EXPECT_FALSE(SecretRedaction::redact(clean));
}

TEST(SecretRedaction, MasksTextWhetherOrNotItIsWholeJson)
{
    struct Row {
        const char* name;
        const char* text;
        const char* masked;
    };
    // Whole JSON with a secret is written anew in compact form; without one it keeps its spacing.
    // Cut-off text is masked where it stands: the escaped quote in abc\"def does not end the
    // value, the bare 12 becomes a quoted marker, and the unfinished "tail is masked and closed. A
    // key whose value has not begun stays as it is.
    const Row rows[] = {
        {"json_without_secret_is_unchanged", R"({ "kind" : "zone_error", "stack": "" })",
         R"({ "kind" : "zone_error", "stack": "" })"},
        {"secret_word_only_in_a_value", R"({"note":"token"})", R"({"note":"token"})"},
        {"plain_text", "the password was wrong", "the password was wrong"},
        {"json_is_recompacted", R"({ "password" : "hunter2" })", R"({"password":"[redacted]"})"},
        {"cut_off_frame", R"({"type":"join","join_secret":"abc\"def","media_token":12,"refresh_token":"tail)",
         R"({"type":"join","join_secret":"[redacted]","media_token":"[redacted]","refresh_token":"[redacted]")"},
        {"google_code_exchange", R"({"code_verifier":"v","redirect_uri":"r","id_token":"i"})",
         R"({"code_verifier":"[redacted]","redirect_uri":"r","id_token":"[redacted]"})"},
        {"register_guest_claim", R"({"action":"register_guest","host_proof":"p","pairing_hmac":"h","pairing_id":"i"})",
         R"({"action":"register_guest","host_proof":"[redacted]","pairing_hmac":"[redacted]","pairing_id":"i"})"},
        {"cut_off_frame_any_case", R"([{"Password": "x"}, {"token":)", R"([{"Password": "[redacted]"}, {"token":)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SecretRedaction::redactText(QString::fromUtf8(row.text)).toStdString(), row.masked);
    }
}

}  // namespace
