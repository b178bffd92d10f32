#include "data/report_module.h"

namespace {
TFrm_DataModule_Rapor* g_instance = nullptr;
}

TFrm_DataModule_Rapor::TFrm_DataModule_Rapor() {
    g_instance = this;
}

TFrm_DataModule_Rapor::~TFrm_DataModule_Rapor() {
    if (g_instance == this)
        g_instance = nullptr;
}

TFrm_DataModule_Rapor* TFrm_DataModule_Rapor::instance() {
    return g_instance;
}
