unit Deep;
interface
const InInc = 1;
implementation
end.
