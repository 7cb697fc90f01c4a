#pragma once

#include "state/guest_join_failure.h"

#include <QString>

// How the join screens word a failed join: a headline and what to do next.
struct JoinFailureCopy {
    QString headline;
    QString advice;
};

[[nodiscard]] JoinFailureCopy joinFailureCopy(GuestJoinFailure failure);
