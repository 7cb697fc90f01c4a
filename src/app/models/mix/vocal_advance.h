#pragma once

// What a completed advance to the next vocal of a run did.
enum class VocalAdvance {
    advanced,       // the next vocal plays
    noAlternative,  // there was no other vocal to move to
};
