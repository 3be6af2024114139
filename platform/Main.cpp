// The program's entry; the real start-up lives in the platform library so tests can drive it.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::puts("lumbrix: the engine base is built; the window and the game come next.");
    return 0;
}
