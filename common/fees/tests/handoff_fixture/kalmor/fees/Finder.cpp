// Raises pay_->lPayNum by one, but only while it is below `next`.
void Finder::charged(qint64 next)
{
    if (pay_->lPayNum < next)
        pay_->lPayNum += 1;
}
