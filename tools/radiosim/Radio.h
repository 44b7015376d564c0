#pragma once
// The CAT behaviour of a Yaesu transceiver: commands in, replies out, a power
// switch that takes a moment, meters that move the way a live radio's do.
#include <random>
#include <string>
#include <string_view>

struct RadioOptions {
    int model = 670;         // the number the radio gives in its ID reply
    int digits = 9;          // frequency digits in FA/FB (8 on older models)
    bool startOn = false;    // powered on at start
    double powerOnMs = 1000; // from "PS1;" to answering as switched on
    unsigned seed = 1;       // meter wander
};

class Radio {
public:
    explicit Radio(const RadioOptions& options);

    // Handles one command without its ";" (as cut from the stream) received
    // at `nowMs`; returns the reply text, empty when the radio stays silent.
    std::string Handle(std::string_view command, double nowMs);
    // Lets time pass: a radio switching on becomes on.
    void Tick(double nowMs);

    bool On() const { return power_ == Power::On; }
    bool Transmitting() const { return transmitting_ != 0; }
    long FrequencyA() const { return vfoA_; }
    long FrequencyB() const { return vfoB_; }

private:
    enum class Power { Off, SwitchingOn, On };

    std::string HandleOn(std::string_view command);
    std::string Frequency(char vfo, long hz) const;
    bool SetFrequency(long& vfo, std::string_view digits);
    int Meter(int number);
    int Wander(int& value, int low, int high, int step);
    int Near(int centre, int spread);

    RadioOptions options_;
    Power power_ = Power::Off;
    double onAtMs_ = 0;
    long vfoA_ = 14074000;
    long vfoB_ = 7074000;
    int transmitting_ = 0;
    bool autoInfo_ = false;
    std::string date_ = "20250101";
    std::string time_ = "000000";
    int sMeter_ = 80;
    std::mt19937 random_;
};
