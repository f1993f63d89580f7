#pragma once

#include <gmock/gmock.h>

#include "platform/report/definition_file.h"
#include "platform/report/source.h"
#include "printing/otlac.h"
#include "printing/print_room.h"
#include "suite/definition.h"
#include "support/errors.h"
#include "support/installation/installation.h"

namespace virmo::printing {

using Texts = std::vector<std::string>;

/// What a printer or a preview was given.
struct Job {
    std::string target;  ///< the printer, or the preview's caption
    report::PrinterSettings settings;
    report::Page first_page;
    Texts texts;
};

class KeptJob final : public report::Output {
public:
    KeptJob(std::vector<Job>& done, Job job) : done_(done), job_(std::move(job)) {}

    void add(const report::Page& page) override {
        if (job_.texts.empty()) job_.first_page = page;
        for (const report::Mark& mark : page.marks) job_.texts.push_back(text::trim(mark.content));
    }
    void finish() override { done_.push_back(job_); }

private:
    std::vector<Job>& done_;
    Job job_;
};

/// Has the printers "laser", which is the default, "ihly" and "XPS Writer".
struct OfficePrinters final : report::Printers {
    std::optional<report::PrinterSettings> settings_of(const std::string& name) override {
        if (name != "" && name != "laser" && name != "ihly" && name != "XPS Writer") return {};
        return report::PrinterSettings("ORIENTATION=0\nPAPERSIZE=9\nDEVICE=" +
                                       (name.empty() ? "laser" : name));
    }
    std::unique_ptr<report::Output> start_job(const report::PrinterSettings& settings,
                                              const std::string&) override {
        return std::make_unique<KeptJob>(jobs, Job{settings.device(), settings});
    }
    void send_raw(const std::string& name, std::span<const std::string> pieces) override {
        jobs.push_back({.target = name, .texts = {pieces.begin(), pieces.end()}});
    }

    std::vector<Job> jobs;
};

/// An accountant's program with a report list, the selected cursor `faktury`, and an active form over it.
struct ReportOffice : testing::Test {
    ReportOffice() {
        pc.variables.set("e_jazyk", "SK");
        runtime.service<PrintRoom>().printers = printers;
        for (const char* name : {"pfilter", "porder", "creport", "crepodaba"}) form.add_property(name, "");
        form.add_property("calias", "faktury");
        form.activate();

        session.create_cursor("reports", suite::definition("ucetrepo").fields);
        db::Cursor& invoices = session.create_cursor("faktury", db::parse_fields("cislo C(3), stav C(1)"));
        for (const auto& [number, state] : {std::pair("F2", "A"), {"F3", "N"}, {"F1", "A"}}) {
            invoices.append({{"cislo", number}, {"stav", state}});
        }
        session.select("faktury").go(2);
    }

    /// Adds an entry, by default for the report ZOZNAM over the form's own data, and leaves the list on it.
    void list(const db::Values& entry = {}) {
        session["reports"].append({{"report1", "ZOZNAM"}, {"typdat", 1}, {"text", "Zoznam Faktúr"}});
        session["reports"].set(entry);
    }

    /// Writes a definition that prints its heading and then the value of the expression for each row.
    void define(const std::string& path, const std::string& heading = "Zoznam",
                const std::string& shown = "cislo", const std::string& page = "") {
        files.make_directory(host::path::directory(files.full(path)));
        const std::string source = fmt::format(
            "page {}\ntitle 9\nlabel 0 0 60 5 : {}\ndetail 9\nfield 0 0 60 5 : {}", page, heading, shown);
        report::write_definition(session, report::parse_source(source), path);
    }

    Texts names_in(std::string_view folder) const {
        Texts names;
        for (const host::DirectoryEntry& file : files.list_files(folder)) names.push_back(file.name);
        return names;
    }

    test::Installation installation;
    test::AppWorkstation pc = installation.workstation();
    runtime::Runtime& runtime = pc.runtime;
    db::Session& session = pc.session;
    host::Files& files = pc.files;
    runtime::Form form{runtime, "browse"};
    std::shared_ptr<OfficePrinters> printers = std::make_shared<OfficePrinters>();
    std::vector<Job>& jobs = printers->jobs;
};

}  // namespace virmo::printing
