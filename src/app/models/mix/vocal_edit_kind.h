#pragma once

// The three vocal edits a timeline gesture can send; each is shown at once and
// held against contrary reports until the engine's content catches up.
enum class VocalEditKind { extend, dismiss, advance };
