unit Inner;
interface
const InSub = 1;
implementation
end.
