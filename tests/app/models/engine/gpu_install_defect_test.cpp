/*
 * Decodes a GPU install defect and checks its signature and its display name. Only the kind is
 * required; other unusable fields read as absent or get a default. The signature joins the fields
 * that identify the defect, so two reports of the same problem give the same text.
 */
#include "models/engine/gpu_install_defect.h"

#include "utils/json_document.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

std::optional<GpuInstallDefect> decodeDefect(const char* json)
{
    const JsonDocument document = JsonDocument::parse(json);
    EXPECT_TRUE(document.ok());
    return GpuInstallDefect::fromJson(document.root());
}

TEST(GpuInstallDefectTest, ReadsEveryFieldAndBuildsTheSignature)
{
    // The blank name and the number 7 are dropped from gpu_names. Kind, evidence source and CUDA
    // build are trimmed, but a kept card name isn't, so "GTX 1080 " carries its trailing blank
    // into the signature and display name.
    const auto defect = decodeDefect(R"({"kind":" cuda_missing ","gpu_names":["RTX 4070","  ",7,"GTX 1080 "],
        "evidence_source":" nvidia-smi ","torch_version":"2.3.0","torch_cuda_build":" 12.1 ",
        "likely_cause":"driver","remedy":"reinstall"})");
    ASSERT_TRUE(defect);
    EXPECT_EQ(defect->kind(), QStringLiteral("cuda_missing"));
    EXPECT_EQ(defect->gpuNames(), (QStringList{QStringLiteral("RTX 4070"), QStringLiteral("GTX 1080 ")}));
    EXPECT_EQ(defect->signature(), QStringLiteral("cuda_missing|RTX 4070,GTX 1080 |nvidia-smi|2.3.0|12.1"));
    EXPECT_EQ(defect->displayName(), QStringLiteral("RTX 4070, GTX 1080 "));
}

TEST(GpuInstallDefectTest, UnusableFieldsReadAsAbsentAndNeverFail)
{
    const auto defect = decodeDefect(R"({"kind":"cpu_only","gpu_names":"RTX","evidence_source":"  ","torch_version":3,"torch_cuda_build":null})");
    ASSERT_TRUE(defect);
    EXPECT_TRUE(defect->gpuNames().isEmpty());
    EXPECT_EQ(defect->evidenceSource(), QStringLiteral("unknown"));
    EXPECT_FALSE(defect->torchVersion());
    // Each part keeps its place when absent: no names leave an empty part between two bars, and
    // the missing torch values are written as null.
    EXPECT_EQ(defect->signature(), QStringLiteral("cpu_only||unknown|null|null"));
    EXPECT_EQ(defect->displayName(), QStringLiteral("NVIDIA graphics card"));
}

TEST(GpuInstallDefectTest, KeepsTheOneUsableNameBesideABlankOne)
{
    // The blank comes first, so taking the first entry without skipping blanks would give an empty
    // name.
    const auto defect = decodeDefect(R"({"kind":"k","gpu_names":[" ","RTX 3060"]})");
    ASSERT_TRUE(defect);
    EXPECT_EQ(defect->displayName(), QStringLiteral("RTX 3060"));
}

TEST(GpuInstallDefectTest, WithoutAUsableKindThereIsNoDefect)
{
    // The last two inputs aren't objects at all, and they give no defect just as a missing or
    // blank kind does.
    for (const char* json : {R"({"gpu_names":["RTX"]})", R"({"kind":"  "})", R"({"kind":5})", R"({"kind":null})", R"("cuda")", "null"}) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(decodeDefect(json));
    }
}

// Advice and cause may be reworded between reports without making the defect look new, but another
// card name does change the signature.
TEST(GpuInstallDefectTest, RemedyAndLikelyCauseDoNotChangeTheSignature)
{
    const auto first = decodeDefect(R"({"kind":"k","gpu_names":["A"],"remedy":"one","likely_cause":"x"})");
    const auto second = decodeDefect(R"({"kind":"k","gpu_names":["A"],"remedy":"two"})");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->signature(), second->signature());
    const auto otherCard = decodeDefect(R"({"kind":"k","gpu_names":["B"]})");
    EXPECT_NE(first->signature(), otherCard->signature());
}

}  // namespace
