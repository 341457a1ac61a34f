// Try blocks whose catch does nothing, plus skipOnFailure calls, in varied layouts: on one line,
// spread over lines, with comments inside or after the body.
void bare()
{
    try {
        load();
    } catch (...) {}
}

void spanning()
{
    try {
        load();
    } catch (const std::exception&) {

    }
}

void blockCommentOnly()
{
    try {
        load();
    } catch (const tv::AppError&) { /* quiet */ }
}

void commentAfterTheBody()
{
    try {
        load();
    } catch (...) {
    } // not inside the body
}

void skips()
{
    tv::skipOnFailure([&] { showCount(); });
    // two lines above
    int n = 0;
    tv::skipOnFailure([&] { n = count(); });
}
