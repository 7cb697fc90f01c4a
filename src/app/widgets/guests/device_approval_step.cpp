/*
 * Turns an approval step into text, using its value as an index into a name table.
 */
#include "widgets/guests/device_approval_step.h"

#include <array>

namespace {

// Must keep the enum's order: `working` has the value 2 and reads the third name.
constexpr std::array kStepNames{"checking", "prompt", "working", "pairing", "donePaired", "doneUnpaired", "denied", "error"};

}  // namespace

QString deviceApprovalStepText(DeviceApprovalStep step)
{
    return QStringLiteral("_Step.") + QString::fromLatin1(kStepNames.at(std::size_t(step)));
}
