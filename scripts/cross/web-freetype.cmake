# freetype 2.12.1+dfsg-5+deb12u4; emscripten 3.1.6~dfsg-5; cmake 3.25.1; options 7f244e9279157dbd
# The answers of a configure's checks, for cmake -C (written by scripts/source-libs.sh).
set(HAVE_FCNTL_H "1" CACHE INTERNAL "")
set(HAVE_UNISTD_H "1" CACHE INTERNAL "")
