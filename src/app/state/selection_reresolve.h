#pragma once

// How a selection fared against a new segments list.
enum class SelectionReresolve {
    none,           // nothing was selected
    present,        // the object is still there
    outsideWindow,  // it lies before the loaded segments but is still in the mix
    vanished,       // it left the mix; its label waits to be shown
};
