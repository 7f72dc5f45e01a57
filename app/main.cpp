#include <cstdio>

int main(int argc, char** argv) {
    std::printf("Glyphwrights: the platform layer is built; the battle is not playable yet.\n");
    return 0;
}
