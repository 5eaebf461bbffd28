#pragma once
// The clustering engine behind the clustering window: one run of one method over the
// standardised points, labels back.

#include "lib/cluster/points.h"
#include "lib/cluster/runcontrol.h"
#include "lib/value/value.h"

#include <cstdint>
#include <string>
#include <vector>

class ORVCluster {
public:
    // `parm` holds "methods" (the method name) and "fitparm" (its parameters). Throws
    // std::invalid_argument when either key is missing, "fitparm" is not a dictionary or the
    // points cannot be scaled (no rows).
    ORVCluster(orvane::cluster::Points data, orvane::ValueDict parm);

    // Runs the method on the standardised points and returns one label per point (-1 for
    // noise with DBSCAN, HDBSCAN and OPTICS). Throws std::invalid_argument naming the method
    // or parameter when the name is unknown or the method refuses its parameters or points.
    // With `control`, the run polls it and reports progress; a stopped run throws
    // orvane::cluster::Cancelled.
    std::vector<int64_t> run_fit(const orvane::cluster::RunControl *control = nullptr);

    // The runners, one per method: each fits its method with `parm` on the standardised points
    // and returns the labels; run_fit calls the one its method names, with fitparm.
    // kmeansORV records runnerparm; orvOPTICS cuts at "eps" and takes it out of `parm`.
    using Labels = std::vector<int64_t>;
    using RunControl = orvane::cluster::RunControl;
    Labels kmeansORV(orvane::ValueDict &parm, const RunControl *control = nullptr);
    Labels orvMBK(orvane::ValueDict &parm, const RunControl *control = nullptr);
    Labels dbscanORV(orvane::ValueDict &parm, const RunControl *control = nullptr);
    Labels orvHDBSCAN(orvane::ValueDict &parm, const RunControl *control = nullptr);
    Labels orvGMM(orvane::ValueDict &parm, const RunControl *control = nullptr);
    Labels orvBGM(orvane::ValueDict &parm, const RunControl *control = nullptr);
    Labels orvOPTICS(orvane::ValueDict &parm, const RunControl *control = nullptr);
    Labels orvSPEC(orvane::ValueDict &parm, const RunControl *control = nullptr);
    Labels orvMSC(orvane::ValueDict &parm, const RunControl *control = nullptr);

    // The method table: name -> {"parm": defaults}, in menu order; a new table on every call.
    // Only names; run_fit never merges these defaults into the caller's parameters.
    orvane::ValueDict clusterinfo() const;

    const orvane::cluster::Points &data() const { return m_data; }
    const orvane::cluster::Points &fitdata() const { return m_fitdata; }
    const std::string &methods() const { return m_methods; }
    // The engine's copy of the caller's parameters; an OPTICS run takes "eps" out of it.
    const orvane::ValueDict &fitparm() const { return m_fitparm; }
    const orvane::ValueDict &clusterparm() const { return m_clusterparm; }
    // After a "kmeans" run, the full parameter set the estimator ran with; empty otherwise.
    const orvane::ValueDict &runnerparm() const { return m_runnerparm; }

private:
    void preparecluster();
    Labels runMethod(const std::string &name, orvane::ValueDict &parm, const RunControl *control);

    orvane::cluster::Points m_data;
    orvane::ValueDict m_clusterparm;
    std::string m_methods;
    orvane::ValueDict m_fitparm;
    orvane::cluster::Points m_fitdata;
    orvane::ValueDict m_runnerparm;
};
