#pragma once
// Handing freed memory back to the system.

// Returns to the system what freed allocations leave unused, where the C library can: otherwise
// each thread's allocation arena keeps, for good, the room its largest pictures once took.
void ReturnFreedMemory();
