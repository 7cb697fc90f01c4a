#pragma once

// Where one lyric transcription stands. Written on the wire by its name.
enum class TranscribeStatus { pending, computing, completed, error };

[[nodiscard]] constexpr const char* wireName(TranscribeStatus status)
{
    switch (status) {
    case TranscribeStatus::pending: return "pending";
    case TranscribeStatus::computing: return "computing";
    case TranscribeStatus::completed: return "completed";
    case TranscribeStatus::error: return "error";
    }
    return "";
}
