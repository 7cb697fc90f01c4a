/*
 * Checks the reading of a processing posture reply, where a failure is thrown as a
 * PostureWireException with a full sentence rather than returned. Small builders make a valid
 * reply and splice one variation into it, so a failing row differs from a readable reply in a
 * known place. A table covers the refusals, and one test covers optional parts and the texts
 * derived from them.
 */
#include "models/library/processing_posture.h"

#include "models/library/posture_wire_exception.h"
#include "support/parsed_json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A readable posture reply with `extra` members spliced in after the required ones.
std::string reply(const std::string& posture, const std::string& extra = {})
{
    // The extra text lands right before the closing brace, so it must start with its own comma or
    // the JSON breaks.
    return R"({"status":"success","posture":")" + posture
           + R"(","pin_main_only":false,"fast_start_light_intake":true,"light_admission_active":false)" + extra + "}";
}

// Just the separation model varies; the stt entry is fixed.
std::string withModels(const std::string& separation)
{
    return reply("full", R"(,"processing_models":{"separation":)" + separation
                             + R"(,"stt":{"quality_class":"low","backend":"cpu"}})");
}

struct Refusal {
    const char* name;
    // Owns its text, because rows are built by reply and withModels, which return temporaries.
    std::string json;
    const char* message;
};

class PostureRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(PostureRefusals, FailTheWholeReadWithTheirMessage)
{
    const TestSupport::ParsedJson json(GetParam().json);
    try {
        (void)ProcessingPosture::fromWire(json.object());
        // Reached when nothing was thrown. FAIL records the failure and returns from the test.
        FAIL() << "read a posture that should fail";
    } catch (const PostureWireException& error) {
        EXPECT_EQ(error.message(), QString::fromUtf8(GetParam().message));
    }
}

// An error reply is refused with its code, even though it has no posture to read. Optional members
// may be absent but not malformed, and the message quotes what was received, such as integer: -1.
INSTANTIATE_TEST_SUITE_P(
    Replies, PostureRefusals,
    ::testing::Values(
        Refusal{"refused_read", R"({"status":"error","code":"busy_worker"})",
                "the host refused the posture read: busy_worker"},
        Refusal{"unknown_posture", reply("eco"),
                "posture is missing or unrecognised (got eco) — this client renders a different sentence per posture and "
                "has none for that"},
        Refusal{"flag_of_another_type", reply("full", R"(,"idle_processing_enabled":"yes")"),
                "idle_processing_enabled was sent but is not a bool (got string: yes)"},
        Refusal{"negative_redo_count", reply("full", R"(,"gpu_redo_pending":-1)"),
                "gpu_redo_pending was sent but is not a non-negative integer (got integer: -1)"},
        Refusal{"quality_key_missing", withModels(R"({"backend":"cpu"})"), "processing model quality is missing"},
        Refusal{"vulkan_of_another_vendor", withModels(R"({"quality_class":"high","backend":"vulkan","gpu_vendor":"intel"})"),
                "Vulkan GPU vendor is invalid"}),
    [](const auto& info) { return std::string(info.param.name); });

// A quality sent as null reads as no value, while leaving the key out is refused in the table
// above. The intel vendor, refused there with Vulkan, is dropped here because the backend is cuda.
TEST(ProcessingPostureTest, ReadsOptionalPartsAndIgnoresTheVendorOffVulkan)
{
    const TestSupport::ParsedJson json(
        withModels(R"({"quality_class":null,"backend":"cuda","gpu_vendor":"intel","gpu_fallback_code":"card_too_small"})"));
    const ProcessingPosture posture = ProcessingPosture::fromWire(json.object());
    EXPECT_FALSE(posture.idleProcessingEnabled.has_value());
    ASSERT_TRUE(posture.processingModels.has_value());
    const ProcessingModelSelection& separation = posture.processingModels->separation;
    EXPECT_FALSE(separation.qualityClass.has_value());
    EXPECT_FALSE(separation.gpuVendor.has_value()) << "a vendor counts only for Vulkan";
    EXPECT_EQ(separation.deviceLabel(), QStringLiteral("NVIDIA graphics card"));
    EXPECT_EQ(separation.fallbackLine(),
              QStringLiteral("Your graphics card doesn't have enough memory, so songs are prepared on the processor."));

    // The reply says pin_main_only is false, yet isMainOnly holds, so the answer follows the
    // posture name.
    const TestSupport::ParsedJson accepted(reply("pinned_main_only", R"(,"clips_on_gpu":3)"));
    EXPECT_TRUE(ProcessingPosture::fromWire(accepted.object()).isMainOnly());
}

}  // namespace
