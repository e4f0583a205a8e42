#pragma once
#include <string>

namespace services {

// Who the app is, as the device reports it: product name, package identifier, company name.
struct AppIdentity {
    std::string productName;
    std::string packageId;
    std::string companyName;

    static AppIdentity FromBuild();  // the identity the build was configured with
};

}  // namespace services
