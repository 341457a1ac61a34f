void onTheCatchLine()
{
    try {
        showCount();
    } catch (...) {} // the count in the status bar only
}

void insideTheBody()
{
    try {
        showCount();
    } catch (const std::exception&) {
        // the count in the status bar only
    }
}

void ownLineBraces()
{
    try {
        showCount();
    }
    catch (...)
    {
        // the count in the status bar only
    }
}

void handled()
{
    try {
        save();
    } catch (const tv::AppError& e) {
        showError(e);
    }
    const char* text = "catch (...) {}"; // text, not code
    // catch (...) {} in a comment
}

void skips()
{
    tv::skipOnFailure([&] { showCount(); }); // the count in the status bar only
    // the focus only
    tv::skipOnFailure([&] { txtName->setFocus(); });
}
