#pragma once

class QSizeF;

enum class OrientationDeviceClass { phone, tablet };

// `tablet` when the shortest side is at least 600 logical pixels, else `phone`.
// A size without a finite, positive shortest side is a programming error
// (StateError).
[[nodiscard]] OrientationDeviceClass orientationDeviceClassOf(const QSizeF& size);
