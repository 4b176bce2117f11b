// Program entry. Until the application object exists this only reports the version.
#include <cstdio>

int main()
{
    std::printf("Zingaroo %s\n", ZG_VERSION);
    return 0;
}
