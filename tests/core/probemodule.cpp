// A module for the module lookup's tests: one entry that answers 7.
extern "C" __attribute__((visibility("default"))) int cvd_probe_module_entry()
{
    return 7;
}
