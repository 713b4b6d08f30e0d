#pragma once
// Whether the engine may start threads of its own. A web page served without cross-origin
// isolation has no shared memory, hence no threads: there the decoders' and the picture writer's
// jobs run on the engine thread, a job at a time.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ENG_THREADS 0
#else
#define ENG_THREADS 1
#endif
