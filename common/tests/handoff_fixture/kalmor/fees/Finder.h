/* Holds the fPay through a QPointer, which turns null once that object is destroyed. */
class Finder {
    QPointer<fPay> pay_;
};
