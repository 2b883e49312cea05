#include "app/Startup.h"
#include "format/Format.h"

int main(int argc, char *argv[])
{
    // Before anything is shown or read: under the C locale the program follows en_US,
    // whose dates its boxes read back.
    Format::InstallUserLocale();
    return Startup::Run(argc, argv);
}
