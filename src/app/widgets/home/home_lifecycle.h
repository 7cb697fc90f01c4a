#pragma once

// Which layout the home tab shows: a mix plays or runs, the library has no
// songs yet (or still needs its first folder), or everything else.
enum class HomeLifecycle { live, firstRun, growing };
