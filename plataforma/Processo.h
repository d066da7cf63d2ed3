#pragma once

// Ends the program with `codigo` once it has finished its work: every window closed, every file
// written and closed, QApplication gone.
//
// On Windows the process ends without the libraries' own teardown. There, the C++ runtime
// library, the last to be unloaded, deletes the thread-storage key of thread_local destructors
// only after the system has stopped every other thread; a thread stopped while it held the lock
// of those keys leaves that deletion waiting forever, and a program whose window has closed
// stays in the task list. Nothing of ours is left for that teardown to do.
[[noreturn]] void EncerrarProcesso(int codigo);
