// Calls flush and drops whatever it throws, so close still returns normally.
void close()
{
    try {
        flush();
    } catch (...) {
    }
}
