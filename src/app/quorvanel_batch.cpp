/*
 * Hands the batch program's command line to RunBatch and returns its status.
 */
#include "app/BatchRunUnit.h"

int main(int argc, char *argv[])
{
    return RunBatch(argc, argv);
}
