#pragma once
// Handing freed memory back to the system.

// Returns to the system what freed allocations leave unused, where the C library can: otherwise
// each thread's allocation arena keeps, for good, the room its largest pictures once took.
void ReturnFreedMemory();

// Lets every large buffer (a decoded picture, a download) take memory of its own that goes back
// to the system when it is freed. The C library would otherwise raise that size limit to the
// largest buffer freed so far and take such buffers from the threads' arenas, where the pictures
// kept between them leave the arenas fragmented. Called once at start, before any thread.
void KeepLargeBuffersApart();
