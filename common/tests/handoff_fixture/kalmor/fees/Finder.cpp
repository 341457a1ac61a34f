void Finder::charged(qint64 next)
{
    if (pay_->lPayNum < next)
        pay_->lPayNum += 1;
}

// The list's own folder may write it.
void Finder::listed() { pay_->payFind()->lblCount->setText(count); }
