#pragma once
#include <QString>

// The maker's contact, shown by the login panel and the About window alike: one address to keep up.
namespace contact {

QString maker();
QString telephone();
QString mobile();
QString webAddress();     // host and path, without the scheme
QString supportAddress(); // e-mail
// A new mail to the support address with the program's subject.
QString supportMailLink();

} // namespace contact
