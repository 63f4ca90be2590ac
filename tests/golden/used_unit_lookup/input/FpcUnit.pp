unit FpcUnit;
interface
const InPp = 1;
implementation
end.
