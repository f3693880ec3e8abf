#pragma once
// State of one clsCreateDB object and the traps its operations share.
#include "CatalogSession.h"
#include "ErrorReporter.h"
#include "vaultsmith/clsCreateDB.h"

#include <exception>
#include <memory>
#include <optional>

namespace vaultsmith {

struct clsCreateDB::Impl {
    ErrorReporter reporter;
    std::optional<jet::Connection> connection;
    std::unique_ptr<CatalogSession> catalog;

    // Opens the catalog on DBConnection's connection text when there is none. False without a
    // message when no connection is set; a failed opening is reported and not kept, so that the
    // next operation tries again.
    bool OpenCatalog();

    // EncryptDB, signing in as DBConnection's user or as the one given.
    struct SignIn {
        std::string user, password;
    };
    bool Encrypt(const std::string& key, const SignIn* signIn);

    // Runs a schema step: False with the description on any error.
    template <class F>
    bool Schema(F&& step)
    {
        if (!OpenCatalog()) {
            if (!connection)
                reporter.Description(std::runtime_error("no database is open"));
            return false;
        }
        try {
            step(catalog->Schema());
            return true;
        } catch (const std::exception& e) {
            reporter.Description(e);
            return false;
        }
    }

    // Runs a security step: False on any error, reported with the procedure's name.
    template <class F>
    bool Security(const char* procedure, F&& step)
    {
        try {
            step(catalog->Security());
            return true;
        } catch (const std::exception& e) {
            reporter.InProcedure(procedure, e);
            return false;
        }
    }

    // Runs a step whose failure does not matter; true when it succeeded.
    template <class F>
    bool Quietly(F&& step)
    {
        try {
            step(catalog->Security());
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
};

} // namespace vaultsmith
