#pragma once

// The report data module: created with the other two at start and alive for the run. Its report
// datasets and the template engine join it with the printed documents.
class TFrm_DataModule_Rapor {
  public:
    TFrm_DataModule_Rapor();
    ~TFrm_DataModule_Rapor();
    static TFrm_DataModule_Rapor* instance();
};
