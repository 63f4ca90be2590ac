{* Params. }
unit P;

interface

{* Scales. @param Factor how much @param Size how large }
procedure Scale(Factor: Double);

implementation
end.
