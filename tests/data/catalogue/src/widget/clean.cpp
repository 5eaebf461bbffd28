// Texts that reach the user translated, kept by the README, or that are no text at all.
void Clean::build(const ValueDict &parm, const char *kind)
{
    label->setText(tr("Saved"));
    box->addItem(tr("Mean"), QStringLiteral("mean")); // the item's data is a value
    edit->setText(textOf(parm, "label"));              // a key, not a text
    value->setText(QStringLiteral("%1 / %2").arg(a, b));
    speed->setText(QStringLiteral("Kept"));
    arrow->setText(QStringLiteral("\xe2\x86\x91"));
    asker().message(this, QMessageBox::Warning, tr("Refused"),
                    std::string(kind) == "x" ? tr("Saved") : tr("Mean"), QMessageBox::Ok);
}
