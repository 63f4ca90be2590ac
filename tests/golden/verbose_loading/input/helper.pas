unit Helper;
interface
const Ready = True;
implementation
end.
